#include "shell/AppContext.h"
#include "shell/Application.h"
#include "shell/ErrorService.h"
#include "shell/Tfprincipal.h"
#include "shell/Texts.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    qv::Application app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Spanish), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    app.setApplicationDisplayName(qv::texts::kTitle);

    qv::AppContext context(std::make_unique<qv::BoxMessageService>(),
                           std::make_unique<qv::ExecModalRunner>());
    context.dm().args = qv::LaunchArgs::fromArgv(argc, argv);
    app.unhandled = [&](const std::exception& e) { context.dm().errors().ENoManejada(e); };

    qv::Tfprincipal principal(context);
    principal.showMaximized();
    return app.exec();
}
