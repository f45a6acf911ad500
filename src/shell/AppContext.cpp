#include "shell/AppContext.h"

namespace qv {

AppContext::AppContext(std::unique_ptr<MessageService> messages, std::unique_ptr<ModalRunner> modal)
    : messages_(std::move(messages)), modal_(std::move(modal)),
      dm_(std::make_unique<Tfdm>(*messages_, *modal_)) {}

AppContext::~AppContext() = default;

} // namespace qv
