#pragma once
// TStatic: a text label, optionally bordered and centred, with a text length limit.
#include "ui/control.h"

class ZUI_API TStatic : public TControl {
public:
    /// limit: the most characters it shows (0: no limit); longer texts are cut.
    TStatic(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, int limit = 0);
    TStatic(TWindow* parent, int id, int limit = 0);
    void SetCentered(bool centered) { centered_ = centered; }
    void ApplyTemplate(const TControlTemplate& t, const TRect& pixels) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyText(const std::string& text) override;
    std::string ReadText() const override;

private:
    int limit_;
    bool centered_ = false;
    bool right_ = false;
};
