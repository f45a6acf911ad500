#pragma once

#include "platform/ChildWindow.h"
#include "shell/Navigation.h"

#include <QString>

#include <vector>

class QFrame;

namespace qv {

class AppContext;

// A small child window with one panel of large buttons that open targets, painted in the
// main window colour: "Mantenimiento", "Informes" and the three report sub-menus.
class MenuWindow : public ChildWindow {
    Q_OBJECT
public:
    struct Button {
        QString caption;
        Target target;
    };
    struct Layout {
        QString caption;
        QSize size;
        int left;
        int gap;               // top = main client height − height − gap
        bool closesOnRefusal;  // the report sub-menus close when an entry is refused
        std::vector<Button> buttons;
    };
    static const Layout& layoutOf(Target menu);

    MenuWindow(AppContext& app, const ChildContext& context, Navigator& navigator,
               const Layout& layout);

    QFrame* panel() const { return panel_; }

protected:
    void activated() override;

private:
    QFrame* panel_;
};

// Registers the five menu windows.
void addMenuWindows(Navigator& navigator);

} // namespace qv
