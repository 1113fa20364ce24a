/*
 * Shows a text or HTML help file in one shared browser window. The QPointer turns null when the
 * window, deleted on close, goes away, so the next call builds a new one. Each call reloads the
 * file, retitles the window, and jumps to the anchor "index".
 */
#include "ui/help.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>

#include "ui/messages.h"
#include "ui/provider.h"
#include "ui/window.h"

namespace {
// The viewer: Escape closes it, as it closes a dialog.
class THelpBrowser : public QTextBrowser {
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) close();
        else QTextBrowser::keyPressEvent(e);
    }
};

QPointer<QTextBrowser> viewer;
}

bool ShowHelpIndex(TWindow* owner, const std::string& path)
{
    QFile f(QString::fromStdString(path));
    // A file that cannot be read is reported in a message box, and the viewer is left as it was.
    if (!f.open(QIODevice::ReadOnly)) {
        ShowMessageBox(owner, "Cannot open the help file " + path, "Help", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const QString text = QString::fromUtf8(f.readAll());
    // An open viewer is reused, and only its title and content change.
    if (!viewer) {
        viewer = new THelpBrowser;
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setOpenExternalLinks(false);
        viewer->resize(560, 480);
    }
    viewer->setWindowTitle(QStringLiteral("Help - %1").arg(QString::fromStdString(path)));
    // Relative images and links resolve against the help file's directory.
    viewer->setSearchPaths({QFileInfo(f).absolutePath()});
    // The text is taken as HTML only if it contains "<html" or "<h1", in any case; anything else
    // is shown as plain text.
    if (text.contains(QLatin1String("<html"), Qt::CaseInsensitive) || text.contains(QLatin1String("<h1"), Qt::CaseInsensitive))
        viewer->setHtml(text);
    else
        viewer->setPlainText(text);
    viewer->show();
    viewer->raise();
    viewer->scrollToAnchor(QStringLiteral("index"));
    return true;
}

QWidget* HelpViewer() { return viewer; }

// Deleting through the guarded pointer does nothing when no viewer is open.
void CloseHelp() { delete viewer.data(); }
