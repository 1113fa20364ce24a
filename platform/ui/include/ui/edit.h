#pragma once
// TEdit: a single-line edit field with a text limit, a modified flag, undo and selection.
// Its own map gets WM_CHAR, WM_KEYDOWN, WM_SETFOCUS, WM_KILLFOCUS and WM_LBUTTONDBLCLK (a
// handler calls DefWndProc to let the field process the input too); the parent gets
// EN_CHANGE, EN_SETFOCUS and EN_KILLFOCUS.
#include "ui/control.h"

class ZUI_API TEdit : public TControl {
public:
    /// limit: the most characters the field holds (0: no limit).
    TEdit(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, int limit = 0);
    TEdit(TWindow* parent, int id, int limit = 0);
    void ApplyTemplate(const TControlTemplate& t, const TRect& pixels) override;
    void SetCentered(bool centered) { centered_ = centered; }

    int GetTextLimit() const { return limit_; }
    bool IsModified() const;
    void ClearModify();
    bool CanUndo() const;
    void Undo();
    /// Selects characters start .. end − 1.
    void SetSelection(int start, int end);
    void GetSelection(int& start, int& end) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyText(const std::string& text) override;
    std::string ReadText() const override;
    void AfterInput(const TMessage& m) override;

private:
    int limit_;
    bool centered_ = false;
};
