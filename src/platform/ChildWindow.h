#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QCloseEvent;
class QKeyEvent;
class QMdiArea;

namespace qv {

class ChildWindow;

// What a child window receives from the frame that opens it.
struct ChildContext {
    QMdiArea* area = nullptr;
    // Size of the main window's client area, the reference of every placement; the MDI
    // area's own size when not given.
    std::function<QSize()> clientSize;
    // Incremental-search time-out of the window's grids, in milliseconds.
    int searchDuration = 0;
    // The window that opened this one and owns it; nullptr for the main window.
    ChildWindow* owner = nullptr;
};

// Where a window sits over the main window's client area (width CW, height CH).
class Placement {
public:
    static constexpr int kBankMargin = 120;   // documents, accounts, banks, reports, print
    static constexpr int kSharedMargin = 125; // windows shared with the suite's other modules
    static constexpr int kTopMargin = 120;

    // Fixed size W × H, top = ⌈(CH − H − top margin) / 2⌉, left = ⌈(CW − W − margin) / 2⌉.
    static Placement centred(QSize size, int margin, int topMargin = kTopMargin);
    // Position computed as for `centred` from the design size, then the final size taken.
    static Placement fromDesign(QSize design, QSize size, int margin,
                                int topMargin = kTopMargin);
    // Full-area list windows, with n children open (this one included): left 6n, top 8n,
    // width CW − 6n − 130, height CH − 8n − 120.
    static Placement cascaded();
    // Balance windows: the top-left corner, width CW − 145, height CH − 140.
    static Placement balance();
    // Menu windows: at `left`, top = CH − H − `gap`.
    static Placement aboveBottom(QSize size, int left, int gap);

    QRect rect(QSize client, int openChildren) const;
    // The same placement for a window that needs at least `size` to show its controls: a
    // fixed size grows to it (and a centred window is centred at the grown size); the
    // other placements are left as they are.
    Placement atLeast(QSize size) const;

private:
    enum class Kind { Centred, Cascaded, Balance, AboveBottom };
    Placement(Kind kind, QSize design, QSize size, int a, int b)
        : kind_(kind), design_(design), size_(size), a_(a), b_(b) {}
    Kind kind_;
    QSize design_;
    QSize size_;
    int a_;
    int b_;
};

// Half of a whole number, rounded up (towards positive infinity).
int halfUp(int value);

// The base of every child window of the main window: placement, key policy, Enter as the
// next-field key, Esc to close, activation refresh, freeing on close together with the
// windows it owns.
class ChildWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    // Bank windows ignore their keys while Alt alone is held (the keys go to the menus);
    // windows shared with the suite's other modules ignore them under any of Shift, Ctrl, Alt.
    enum class KeyPolicy { Bank, Shared };

    ChildWindow(const ChildContext& context, Placement placement, KeyPolicy keys);
    ~ChildWindow() override;

    // Finishes the opening once the window is built: hooks its datasets into the error
    // service, takes its place and shows it as the active child. A window whose fixed size
    // cannot hold its controls in the toolkit's fonts grows to the least size that can.
    void open();

    QWidget* body() const { return body_; }
    const ChildContext& context() const { return context_; }
    int searchDuration() const { return context_.searchDuration; }

    static bool ignoresKeys(KeyPolicy policy, Qt::KeyboardModifiers modifiers);
    // Data-entry fields move to the next control on Enter; buttons, grids and memos keep it.
    static bool enterMovesFocus(const QWidget* field);

protected:
    // Where the window hooks its datasets into the error service.
    virtual void configurarProviders() {}
    // Runs each time the window becomes the active child: refresh what it shows.
    virtual void activated() {}
    // Window-level keys, seen before the focused control and only outside the modifiers
    // its policy ignores; true when handled (the control then never sees the key).
    // The base closes the window on Esc.
    virtual bool windowKey(QKeyEvent* event);

    // Closing while a modal window is open is put off until no modal window is left.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class KeyPreview;
    bool previewKey(QKeyEvent* event);

    ChildContext context_;
    Placement placement_;
    KeyPolicy keys_;
    QWidget* body_;
    std::vector<QPointer<ChildWindow>> owned_;
    bool closePending_ = false;
    QPointer<QObject> waitingOn_;
};

} // namespace qv
