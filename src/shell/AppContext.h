#pragma once

#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <functional>
#include <memory>

class QWidget;

namespace qv {

class ChildWindow;
class Tfdmbnc;
class Tfdmcja;
class Tfdmcnt;
class Tfdmter;
class TfdmArt;

// Owns the data modules of one run, created in their order; windows receive it.
// Built in the library qv_context, above the shell and the data modules.
class AppContext {
public:
    AppContext(std::unique_ptr<MessageService> messages, std::unique_ptr<ModalRunner> modal);
    ~AppContext();

    MessageService& messages() { return *messages_; }
    ModalRunner& modal() { return *modal_; }
    Tfdm& dm() { return *dm_; }
    Tfdmter& dmter() { return *dmter_; }
    Tfdmcja& dmcja() { return *dmcja_; }
    Tfdmbnc& dmbnc() { return *dmbnc_; }
    Tfdmcnt& dmcnt() { return *dmcnt_; }
    TfdmArt& dmart() { return *dmart_; }

    // Modal and modeless windows that one window opens for another, registered by the
    // folder that builds them (src/app/Windows.cpp); empty until registered, in which case
    // the calling window goes on without them.
    // The posting review on the posting-review request of Tfdm.
    std::function<void(QWidget* parent)> reviewPosting;
    // The print window of a kind on the document named by the kind's slot in Tfdmbnc.
    std::function<void(int tido, QWidget* parent)> printDocument;
    // The consultation window of a kind on the document named by the kind's slot.
    std::function<void(int tido, QWidget* parent)> consultDocument;
    // The voucher editor on the voucher named by the voucher hand-over of Tfdmcnt.
    std::function<void(QWidget* parent)> editVoucher;
    // The search window of a kind (F8 of the entry windows).
    std::function<void(int tido, QWidget* parent)> searchDocuments;
    // The third-party search opened to choose a third party, with `texto` searched at once.
    // As a child of `owner`, which takes the choice from Tfdmter when it is next activated:
    std::function<void(ChildWindow* owner, const QString& texto)> buscarTercero;
    // As a modal window over `parent`: the NIT chosen, empty when none was.
    std::function<QString(QWidget* parent, const QString& texto)> elegirTercero;
    // The chart of accounts as a modal selection over `parent`, positioned on the first
    // account whose code begins with `texto`: the account chosen, empty when none was.
    std::function<QString(QWidget* parent, const QString& texto)> elegirCuenta;
    // The projects and centres window as a modal selection over `parent`: true when a centre
    // was chosen (Tfdmcnt's project and centre hold it; the taker clears them).
    std::function<bool(QWidget* parent)> elegirCentro;
    // Windows opened for consultation only; nothing comes back to the caller. The categories
    // window, modal over `parent`:
    std::function<void(QWidget* parent)> consultarConceptos;
    // The articles list, a child window owned by `parent`:
    std::function<void(QWidget* parent)> consultarArticulos;

  private:
    std::unique_ptr<MessageService> messages_;
    std::unique_ptr<ModalRunner> modal_;
    std::unique_ptr<Tfdm> dm_;
    std::unique_ptr<Tfdmter> dmter_;
    std::unique_ptr<Tfdmcja> dmcja_;
    std::unique_ptr<Tfdmbnc> dmbnc_;
    std::unique_ptr<Tfdmcnt> dmcnt_;
    std::unique_ptr<TfdmArt> dmart_;
};

} // namespace qv
