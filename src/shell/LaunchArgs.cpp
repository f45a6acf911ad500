/*
 * Parses the launch arguments by position, scrambles and unscrambles the password with the shared
 * key, and builds the database paths and the location read from conexion.cfg.
 */
#include "shell/LaunchArgs.h"

#include "shell/LaunchKey.h"

namespace qv {

LaunchArgs LaunchArgs::fromArgv(int argc, char** argv) {
    LaunchArgs a;
    // A missing argument reads as empty, so a short command line still parses.
    auto arg = [&](int i) { return i < argc ? QByteArray(argv[i]) : QByteArray(); };
    a.entrada = QString::fromLocal8Bit(arg(1));
    a.user = QString::fromLocal8Bit(arg(2));
    a.company = QString::fromLocal8Bit(arg(3));
    a.scrambledPassword = arg(4);
    a.location = QString::fromLocal8Bit(arg(5));
    return a;
}

bool LaunchArgs::acceptable() const {
    return !scrambledPassword.isEmpty() && entrada == QLatin1String("ENTRADA");
}

namespace {

int32_t keyAt(qsizetype position) {
    // Positions count from 1. Positions 1, 2, 3 and 4 take K[1], K[2], K[3] and K[1] again, so
    // K[0] is never read.
    const int r = static_cast<int>(position % 3);
    return r > 0 ? kLaunchKey[r] : kLaunchKey[3];
}

QByteArray shift(const QByteArray& in, int direction) {
    QByteArray out(in.size(), '\0');
    const int64_t length = in.size();
    for (qsizetype p = 1; p <= in.size(); ++p) {
        const int64_t code = static_cast<unsigned char>(in[p - 1]);
        // Each byte moves by the input length plus its position plus its key, modulo 256. In a
        // 5-byte input, the first byte moves by 5 + 1 + K[1]. Unscrambling subtracts the same
        // offset from an input of the same length, so it undoes scrambling.
        const int64_t offset = length + p + keyAt(p);
        out[p - 1] = static_cast<char>((code + direction * offset) & 0xff);
    }
    return out;
}

} // namespace

QByteArray scramblePassword(const QByteArray& password) { return shift(password, +1); }

QByteArray unscramblePassword(const QByteArray& scrambled) { return shift(scrambled, -1); }

QString companyDatabasePath(const QString& location, const QString& company) {
    return location + "/datos/" + company + "/quorvan.fdb";
}

QString generalDatabasePath(const QString& location) { return location + "/datos/general.fdb"; }

QString locationFromConnectionFile(const QByteArray& content) {
    QByteArray text = content;
    if (text.endsWith("\r\n"))
        text.chop(2);
    else if (text.endsWith('\n'))
        text.chop(1);
    return QString::fromUtf8(text);
}

} // namespace qv
