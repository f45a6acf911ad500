#pragma once

#include "shell/Navigation.h"
#include "shell/Startup.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPrinter;
class QWidget;

namespace qv {

class AppContext;

// The module's main window: a multiple-document frame with the menus, the top band with the
// company and user boxes, the left band's button column and the status bar.
class Tfprincipal : public QMainWindow, public StartupHost {
    Q_OBJECT
public:
    explicit Tfprincipal(AppContext& context, QWidget* parent = nullptr);
    ~Tfprincipal() override;

    QMdiArea* mdiArea() const { return mdi_; }
    Navigator& navigator() { return *navigator_; }
    bool firstActivationPending() const { return firstActivation_; }
    // Runs the first-activation steps while they are pending; errors go to the error
    // service and leave them pending for the next activation.
    void runFirstActivation();
    // Where the last first activation spent its time.
    const StartupTimings& startupTimings() const { return startupTimings_; }

    // StartupHost
    void showUser(const QString& userCode) override;
    void showCompany(const QString& companyName) override;
    void applyColour(const QString& colour) override;
    void openBalanceSummary() override;
    void closeModule() override;

    QString userBoxText() const;
    QString companyBoxText() const;
    QWidget* topBand() const { return topBand_; }
    QWidget* leftBand() const { return leftBand_; }
    // The client area that child windows place themselves over: the window without its
    // menu bar.
    QSize clientSize() const;
    // Child windows open (shown, minimised ones included).
    int openChildren() const;
    // The printer chosen with "Configurar impresora...".
    QPrinter& printer();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildBands(QWidget* central);
    QAction* entry(QMenu* menu, const QString& caption, Target target,
                   const QKeySequence& shortcut = {});
    void printerSetup();
    void clipboard(const char* method);
    void tile(Qt::Orientation orientation);
    void refreshWindowMenu();
    void updateWindowActions();
    void placeRightLogo();

    AppContext& context_;
    QMdiArea* mdi_;
    std::unique_ptr<Navigator> navigator_;
    QWidget* topBand_ = nullptr;
    QWidget* leftBand_ = nullptr;
    QLabel* rightLogo_ = nullptr;
    QLineEdit* company_ = nullptr;
    QLineEdit* user_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowActions_;   // close, cascade, tile, minimise
    QList<QAction*> windowList_;      // one per open child, rebuilt as the menu opens
    std::unique_ptr<QPrinter> printer_;
    bool firstActivation_ = true;
    bool startingUp_ = false; // a first activation is running
    StartupTimings startupTimings_;
};

} // namespace qv
