// Program entry: the application, the main window, the message loop.
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/AppLocations.h"
#include "app/core/CommandLine.h"

#include "app/gui/Form1.h"
#include "app/gui/LocalizerSeam.h"
#include "app/gui/MediaPlrLibrary.h"
#include "app/gui/SignalCloser.h"
#include "i18n/gui/FreeLocalizer.h"
#include "image/gui/HelperPictureReaders.h"
#include "image/gui/VuImageBox.h"
#include "plugins/gui/WlxPlugins.h"
#include "richweb/gui/VuxREUrl.h"
#include "richweb/gui/WebView.h"
#include "media/gui/MediaPlayers.h"
#include "text/gui/VuMessageBox.h"
#include "text/gui/VuFileNames.h"
#include "viewer/gui/VuSubViews.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt reports on stderr each font that lacks shaping tables for a script it
// falls back through; text shown as UTF-16 meets many scripts, and the
// report says nothing a user can act on. Everything else goes through.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.trimmed().startsWith(QLatin1String("OpenType support missing for")))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

std::vector<std::string> Arguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

// Prints `text` to `stream`; false when it could not be written (a closed
// pipe, a full disk), so the exit status says so.
bool Print(std::FILE* stream, const std::string& text)
{
    return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // --help and --version answer before Qt looks for a display.
    const TCommandLine early = ParseCommandLine(Arguments(argc, argv));
    if (early.action == TCommandLine::Action::Help)
        return Print(stdout, CommandLineHelp()) ? 0 : 1;
    if (early.action == TCommandLine::Action::Version)
        return Print(stdout, CommandLineVersion()) ? 0 : 1;

    qtHandler = qInstallMessageHandler(FilterQtMessages);
    PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Peekwell"));
    // No display name: on X11 Qt would append it to every window title, and
    // the main window's title must read exactly "Peekwell 1.1.6 (Tarnwick) -- file".
    // Ties the windows to the installed menu entry (its icon on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("peekwell"));

    // Qt has taken its own options out of argv by now; what is left after
    // the program name are the program's options and files.
    const TCommandLine line = ParseCommandLine(Arguments(argc, argv));
    if (line.action == TCommandLine::Action::BadOption) {
        Print(stderr, "peekwell: unknown option " + line.badOption + "\nTry 'peekwell --help'.\n");
        return 2;
    }

    // The program folder is found from the executable, so a moved install
    // keeps working; settings go beside it only for a portable copy.
    const std::string exeDir = QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString() + "/";
    const AppLocations where = FindAppLocations(ProgramFolder(exeDir, PEEKWELL_APPDIR_FROM_BIN), ProcessEnvironment());
    InstallViewerMessageBox();
    // The viewer's rich text, web document and image views, and its Lister
    // plugin host.
    TVuSubViewMakers makers = ViewerSubViewMakers();
    makers.richText = MakeRichTextView;
    makers.web = MakeWebView;
    makers.mediaPlayer = MakeMediaPlayer;
    RegisterImageViewMaker(makers);
    makers.pluginHost = [] { return std::make_unique<TWlxPlugins>(); };
    SetViewerSubViewMakers(std::move(makers));
    // Pictures of the rare formats decode in the helper of the program folder.
    RegisterHelperPictureReaders(QString::fromStdString(where.programDir));
    // One localizer for the run, created before any form and outliving them.
    TFreeLocalizer localizer;
    TFreeLocalizerSeam localizerSeam(localizer);

    TForm1Options options;
    // argv's own bytes: Qt's decoded arguments lose a name that is not UTF-8.
    for (const std::string& file : line.files)
        options.parameters << FileNameFromBytes(file);
    options.useCommandLine = false;
    options.appDir = QString::fromStdString(where.programDir);
    options.settingsDir = QString::fromStdString(where.settingsDir);
    options.userDataDir = QString::fromStdString(where.userDataDir);
    options.localizer = &localizerSeam;
    // The plugin list reads each plugin's detect string from its library.
    options.detectStringReader = WlxGetDetectString;

    // The media library from the program folder (the window plays through
    // it with mediamode 2); it outlives the window.
    TMediaPlrLibrary mediaLibrary(options.appDir);
    if (mediaLibrary.Loaded()) {
        options.media = &mediaLibrary;
    } else {
        options.mediaLibraryError = mediaLibrary.Error();
        qWarning("%s", qPrintable(mediaLibrary.Error()));
    }

    TForm1 form(std::move(options));
    SignalCloser closer;
    QObject::connect(&closer, &SignalCloser::TerminationRequested, &form, [&form](int) { form.CloseForSignal(); });
    form.show();
    return app.exec();
}
