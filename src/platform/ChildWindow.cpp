#include "platform/ChildWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QTimer>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>

namespace qv {

int halfUp(int value) { return value >= 0 ? (value + 1) / 2 : value / 2; }

Placement Placement::centred(QSize size, int margin, int topMargin) {
    return {Kind::Centred, size, size, margin, topMargin};
}

Placement Placement::fromDesign(QSize design, QSize size, int margin, int topMargin) {
    return {Kind::Centred, design, size, margin, topMargin};
}

Placement Placement::cascaded() { return {Kind::Cascaded, {}, {}, 0, 0}; }

Placement Placement::balance() { return {Kind::Balance, {}, {}, 0, 0}; }

Placement Placement::aboveBottom(QSize size, int left, int gap) {
    return {Kind::AboveBottom, size, size, left, gap};
}

Placement Placement::atLeast(QSize size) const {
    if (kind_ != Kind::Centred && kind_ != Kind::AboveBottom) return *this;
    Placement grown = *this;
    grown.size_ = size_.expandedTo(size);
    if (design_ == size_) grown.design_ = grown.size_;
    return grown;
}

QRect Placement::rect(QSize client, int openChildren) const {
    const int cw = client.width();
    const int ch = client.height();
    const int n = openChildren;
    switch (kind_) {
    case Kind::Centred:
        return {QPoint(halfUp(cw - design_.width() - a_), halfUp(ch - design_.height() - b_)),
                size_};
    case Kind::Cascaded:
        return {6 * n, 8 * n, cw - 6 * n - 130, ch - 8 * n - 120};
    case Kind::Balance:
        return {0, 0, cw - 145, ch - 140};
    case Kind::AboveBottom:
        return {QPoint(a_, ch - size_.height() - b_), size_};
    }
    return {};
}

// Shows every key press to the child window of the focused control before the control
// sees it. Only the delivery to the focused control is previewed, not its propagation to
// the parents. A key typed in a dialog belongs to the dialog: the search for the child
// window stops at the first window on the way up, so that a modal window opened by a
// child window never hands its keys to it.
class KeyPreview : public QObject {
public:
    static void install() {
        static KeyPreview* preview = nullptr;
        if (preview) return;
        preview = new KeyPreview(qApp);
        qApp->installEventFilter(preview);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return false;
        for (QObject* o = watched; o; o = o->parent()) {
            if (auto* window = qobject_cast<ChildWindow*>(o))
                return window->previewKey(static_cast<QKeyEvent*>(event));
            if (const auto* widget = qobject_cast<QWidget*>(o); widget && widget->isWindow())
                return false;
        }
        return false;
    }

private:
    using QObject::QObject;
};

ChildWindow::ChildWindow(const ChildContext& context, Placement placement, KeyPolicy keys)
    : context_(context), placement_(placement), keys_(keys), body_(new QWidget) {
    KeyPreview::install();
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(body_);
    if (context_.owner) {
        std::erase_if(context_.owner->owned_, [](const auto& w) { return w.isNull(); });
        context_.owner->owned_.emplace_back(this);
    }
    if (context_.area) context_.area->addSubWindow(this);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    activated();
            });
}

ChildWindow::~ChildWindow() {
    // The windows it owns go with it, without their own closing steps.
    for (const QPointer<ChildWindow>& w : owned_) delete w.data();
}

void ChildWindow::open() {
    configurarProviders();
    QSize client;
    int children = 1;
    if (context_.area) {
        client = context_.clientSize ? context_.clientSize() : context_.area->viewport()->size();
        children = int(context_.area->subWindowList().size());
    } else if (context_.clientSize) {
        client = context_.clientSize();
    }
    setGeometry(placement_.rect(client, children));
    show();
    // Shown, the window knows what its controls need in the toolkit's fonts.
    const Placement grown = placement_.atLeast(minimumSizeHint());
    if (grown.rect(client, children) != geometry()) {
        placement_ = grown;
        setGeometry(placement_.rect(client, children));
    }
    if (context_.area) context_.area->setActiveSubWindow(this);
}

bool ChildWindow::ignoresKeys(KeyPolicy policy, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return policy == KeyPolicy::Bank ? held == Qt::AltModifier : held != Qt::NoModifier;
}

bool ChildWindow::enterMovesFocus(const QWidget* field) {
    for (const QObject* o = field; o; o = o->parent())
        if (qobject_cast<const QAbstractItemView*>(o)) return false; // a grid's cell editor
    if (qobject_cast<const QLineEdit*>(field) || qobject_cast<const QAbstractSpinBox*>(field) ||
        qobject_cast<const QComboBox*>(field))
        return true;
    const auto* button = qobject_cast<const QAbstractButton*>(field);
    return button && button->isCheckable();
}

bool ChildWindow::previewKey(QKeyEvent* event) {
    QWidget* focused = QApplication::focusWidget();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        enterMovesFocus(focused)) {
        focusNextChild();
        return true;
    }
    if (ignoresKeys(keys_, event->modifiers())) return false;
    return windowKey(event);
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    // A modal window runs its own loop inside a step of some window (a save that prints, a
    // question): freeing a window now could pull the ground from under that step. The
    // window closes once no modal window is open any more.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        event->ignore();
        if (!closePending_) {
            closePending_ = true;
            modal->installEventFilter(this);
            waitingOn_ = modal;
        }
        return;
    }
    closePending_ = false;
    QMdiSubWindow::closeEvent(event);
}

bool ChildWindow::eventFilter(QObject* watched, QEvent* event) {
    if (closePending_ && watched == waitingOn_ &&
        (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)) {
        watched->removeEventFilter(this);
        waitingOn_ = nullptr;
        closePending_ = false;
        // After the modal loop has returned to the step that opened it.
        QTimer::singleShot(0, this, &ChildWindow::close);
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

bool ChildWindow::windowKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return false;
    close();
    return true;
}

} // namespace qv
