/*
 * Carries orders between a test and its clerk processes, one line each way: answerOrders is the
 * loop inside the clerk, OrderedClerk the test's handle on the child's input and output. kWait,
 * two minutes, bounds every write, read and shutdown.
 */
#include "server/Orders.h"

#include <QElapsedTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace qv::test {

namespace {
constexpr int kWait = 2 * 60 * 1000;
}

int answerOrders(
    const std::function<QString(const QString& verb, const QStringList& args)>& answer) {
    std::string line;
    while (std::getline(std::cin, line)) {
        // A doubled space, as in "caja  7", still gives verb "caja" and args ["7"]; an empty line
        // reaches answer with an empty verb.
        QStringList words = QString::fromStdString(line).simplified().split(' ');
        const QString verb = words.takeFirst();
        if (verb == "fin") return 0;
        std::printf("%s\n", qPrintable(answer(verb, words)));
        // Flushing lets the test's readLine see the answer while this loop waits for the next
        // order.
        std::fflush(stdout);
    }
    return 0;
}

OrderedClerk::OrderedClerk(const QProcessEnvironment& env, const QString& program,
                           const QStringList& args) {
    process_.setProcessEnvironment(env);
    process_.start(program, args);
}

OrderedClerk::~OrderedClerk() {
    if (process_.state() == QProcess::NotRunning) return;
    send("fin");
    // A clerk still running kWait after "fin" is killed.
    if (!process_.waitForFinished(kWait)) process_.kill();
}

void OrderedClerk::send(const QString& order) {
    process_.write((order + "\n").toUtf8());
    process_.waitForBytesWritten(kWait);
}

QString OrderedClerk::answer() {
    QElapsedTimer waited;
    waited.start();
    while (!process_.canReadLine() && waited.elapsed() < kWait)
        if (!process_.waitForReadyRead(kWait) && process_.state() == QProcess::NotRunning) break;
    if (!process_.canReadLine())
        return "sin respuesta: " + QString::fromUtf8(process_.readAllStandardError());
    return QString::fromUtf8(process_.readLine()).trimmed();
}

} // namespace qv::test
