#pragma once
// TStatic: a text label, optionally bordered and centred, with a text length limit.
#include "ui/control.h"

class QLabel;

class ZUI_API TStatic : public TControl {
public:
    /// limit: the most characters it shows (0: no limit); longer texts are cut.
    TStatic(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, int limit = 0);
    TStatic(TWindow* parent, int id, int limit = 0);
    void SetCentered(bool centered) { centered_ = centered; }
    /// With fit, a text wider than the room inside the label is drawn in a smaller font, so
    /// that it shows whole (a long number in a narrow cell).
    void SetFitText(bool fit) { fit_ = fit; }
    void ApplyTemplate(const TControlTemplate& t, const TRect& pixels) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyText(const std::string& text) override;
    std::string ReadText() const override;

private:
    void FitText(QLabel* label);

    int limit_;
    bool centered_ = false;
    bool right_ = false;
    bool fit_ = false;
};
