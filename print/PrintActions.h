#pragma once
// Print, Print Preview and Quick Export To RTF: the main window's commands
// on the active editor. They are enabled while an editor is active.
#include <QObject>

#include <functional>

class QAction;
class QWidget;

namespace qlr {

class TBaseEditorFrame;
class TPrintPreviewForm;

class TPrintActions : public QObject {
    Q_OBJECT
public:
    using EditorProvider = std::function<TBaseEditorFrame*()>;
    using TextProvider = std::function<QString()>;

    using FormProvider = std::function<TPrintPreviewForm&()>;

    // `pageTitle` gives the active page's title as the window caption shows
    // it; `form` gives the preview window (made when first asked for);
    // `window` parents the messages.
    TPrintActions(EditorProvider editor, TextProvider pageTitle, FormProvider form, QWidget* window);

    // Where quick exports go; the desktop folder unless replaced.
    void setExportFolder(TextProvider folder) { exportFolder_ = std::move(folder); }

    void updateEnabled();
    QList<QAction*> allActions() const;

    QAction* PrintAction = nullptr;         // "Print", Ctrl+P
    QAction* PrintPreviewAction = nullptr;  // "Print Preview"
    QAction* RtfExportAction = nullptr;     // "Quick Export To RTF"

    void PrintActionExecute();
    void PrintPreviewActionExecute();
    void RtfExportActionExecute();

private:
    // Prepares the printed document from the active editor; false without one.
    bool prepare();

    EditorProvider editor_;
    TextProvider pageTitle_;
    TextProvider exportFolder_;
    FormProvider form_;
    QWidget* window_;
};

}  // namespace qlr
