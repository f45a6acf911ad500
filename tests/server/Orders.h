#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// A clerk process of the server tests takes its orders from its input, one a line, and
// answers each with one line. "fin" ends it.
namespace qv::test {

// The clerk's side: answers every order read until "fin" or the end of the input; each
// answer is written through at once. Returns the process's exit code.
int answerOrders(const std::function<QString(const QString& verb, const QStringList& args)>& answer);

// The test's side: one clerk process, started with its arguments, given orders one a line.
class OrderedClerk {
  public:
    OrderedClerk(const QProcessEnvironment& env, const QString& program, const QStringList& args);
    ~OrderedClerk();
    OrderedClerk(const OrderedClerk&) = delete;
    OrderedClerk& operator=(const OrderedClerk&) = delete;

    // Written through at once: the order reaches the clerk before another clerk is given his.
    void send(const QString& order);
    // The answer to the last order sent; "sin respuesta: " and what the clerk wrote on its
    // error output when it ended or did not answer in time.
    QString answer();
    QString ask(const QString& order) {
        send(order);
        return answer();
    }

  private:
    QProcess process_;
};

} // namespace qv::test
