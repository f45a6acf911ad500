#pragma once

#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <memory>

namespace qv {

// Owns the data modules of one run, created in their order; windows receive it.
class AppContext {
public:
    AppContext(std::unique_ptr<MessageService> messages, std::unique_ptr<ModalRunner> modal);
    ~AppContext();

    MessageService& messages() { return *messages_; }
    ModalRunner& modal() { return *modal_; }
    Tfdm& dm() { return *dm_; }

private:
    std::unique_ptr<MessageService> messages_;
    std::unique_ptr<ModalRunner> modal_;
    std::unique_ptr<Tfdm> dm_;
};

} // namespace qv
