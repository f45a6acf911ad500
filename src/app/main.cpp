#include "app/Windows.h"
#include "shell/AppContext.h"
#include "shell/Application.h"
#include "shell/ErrorService.h"
#include "shell/Logos.h"
#include "shell/Tfacercade.h"
#include "shell/Tfprincipal.h"
#include "shell/Texts.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    qv::Application app(argc, argv);
    // The About window is the splash: painted before anything else is created, it closes
    // itself one second after it is shown, as soon as the message loop runs.
    auto* splash = new qv::Tfacercade;
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    // Amounts printed in the workstation's currency format follow the workstation's locale
    // (its currency symbol); the toolkit's own dialogs speak Spanish wherever it runs.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Spanish), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    app.setApplicationDisplayName(qv::texts::kTitle);
    app.setWindowIcon(QIcon(qv::bankLogo({64, 64})));

    qv::AppContext context(std::make_unique<qv::BoxMessageService>(),
                           std::make_unique<qv::ExecModalRunner>());
    context.dm().args = qv::LaunchArgs::fromArgv(argc, argv);
    app.unhandled = [&](const std::exception& e) { context.dm().errors().ENoManejada(e); };

    qv::Tfprincipal principal(context);
    qv::registerWindows(context, principal.navigator());
    principal.showMaximized();
    return app.exec();
}
