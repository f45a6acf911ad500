/*
 * Logs one clerk in, gives it an offscreen, shown and active MDI area, and hands answerOrders
 * whatever the caller's start function builds from them. The clerk, area and context live on this
 * function's stack, so the answer function start returns is only used while answerOrders runs.
 */
#include "server/ClerkAtWindow.h"

#include "server/Orders.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include <cstdio>
#include <stdexcept>

namespace qv::test {

int runClerkAtWindow(
    int argc, char** argv, const char* usage,
    const std::function<OrderAnswer(ChequeClerk& clerk, const ChildContext& context,
                                    const QString& account)>& start) {
    // Set before QApplication is constructed, since the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s\n", usage);
        return 2;
    }
    try {
        ChequeClerk clerk(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        QApplication::setActiveWindow(&area);
        // Key clicks sent before the area is active might not reach the focused widget.
        if (!QTest::qWaitForWindowActive(&area)) throw std::runtime_error("no active window");
        ChildContext context;
        context.area = &area;
        context.clientSize = [] { return QSize(900, 600); };
        return answerOrders(start(clerk, context, QString::fromLocal8Bit(argv[3])));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

} // namespace qv::test
