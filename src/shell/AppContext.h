#pragma once

#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <memory>

namespace qv {

class Tfdmbnc;
class Tfdmcnt;

// Owns the data modules of one run, created in their order; windows receive it.
// Built in the library qv_context, above the shell and the data modules.
class AppContext {
public:
    AppContext(std::unique_ptr<MessageService> messages, std::unique_ptr<ModalRunner> modal);
    ~AppContext();

    MessageService& messages() { return *messages_; }
    ModalRunner& modal() { return *modal_; }
    Tfdm& dm() { return *dm_; }
    Tfdmbnc& dmbnc() { return *dmbnc_; }
    Tfdmcnt& dmcnt() { return *dmcnt_; }

private:
    std::unique_ptr<MessageService> messages_;
    std::unique_ptr<ModalRunner> modal_;
    std::unique_ptr<Tfdm> dm_;
    std::unique_ptr<Tfdmbnc> dmbnc_;
    std::unique_ptr<Tfdmcnt> dmcnt_;
};

} // namespace qv
