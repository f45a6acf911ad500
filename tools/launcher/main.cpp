// quorvan-lanzador: starts the banks module as the suite launcher does.
#include "shell/LaunchArgs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Prompts on stderr and reads one line from stdin, turning terminal echo off only when stdin is a
// terminal, so piped input still works.
QString askPassword() {
    std::cerr << "Clave: " << std::flush;
    termios old{};
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    // Restores the saved settings; otherwise the shell would stay without echo after the launcher
    // exits.
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The user's Enter was not echoed, so this moves the cursor to a fresh line.
    std::cerr << "\n";
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Inicia el módulo Bancos Quorvan.");
    parser.addHelpOption();
    parser.addPositionalArgument("usuario", "Código del usuario.");
    parser.addPositionalArgument("compania", "Código de la compañía.");
    const QCommandLineOption pwOpt("clave", "Clave del usuario (se pide si falta).", "clave");
    const QCommandLineOption locOpt("ubicacion", "Ubicación de las bases de datos.", "ubicacion");
    parser.addOptions({pwOpt, locOpt});
    parser.process(app);
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 2) {
        std::cerr << "Uso: quorvan-lanzador USUARIO COMPANIA [--clave CLAVE] [--ubicacion U]\n";
        return 2;
    }
    // A --clave value wins, even an empty one; the prompt runs only when the option is absent.
    QString password = parser.isSet(pwOpt) ? parser.value(pwOpt) : askPassword();
    // The module receives something to unscramble even for an empty password: an empty
    // argument would mean it was not started by the launcher.
    if (password.isEmpty()) password = " ";
    const QByteArray scrambled = qv::scramblePassword(password.toUtf8());
    // An argv string ends at its first NUL, so a scrambled value holding one would reach the
    // module cut short.
    if (scrambled.contains('\0')) {
        std::cerr << "La clave es demasiado larga para pasarla al módulo.\n";
        return 2;
    }
    // The module is expected as "bancos" beside the launcher's own executable.
    const QByteArray bancos = QDir(QCoreApplication::applicationDirPath()).filePath("bancos").toLocal8Bit();
    const QByteArray user = pos[0].toLocal8Bit();
    const QByteArray company = pos[1].toLocal8Bit();
    const QByteArray location = parser.value(locOpt).toLocal8Bit();
    // Argument order is path, ENTRADA, user, company, scrambled password, then optional location;
    // the byte arrays stay alive in main until execv replaces the process.
    std::vector<char*> args = {const_cast<char*>(bancos.constData()), const_cast<char*>("ENTRADA"),
                               const_cast<char*>(user.constData()),
                               const_cast<char*>(company.constData()),
                               const_cast<char*>(scrambled.constData())};
    if (!location.isEmpty()) args.push_back(const_cast<char*>(location.constData()));
    args.push_back(nullptr);
    execv(bancos.constData(), args.data());
    // execv returns only on failure, so perror shows errno's cause, and exit code 1 keeps this
    // apart from usage errors (2).
    std::perror("bancos");
    return 1;
}
