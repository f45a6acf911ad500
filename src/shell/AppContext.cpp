#include "shell/AppContext.h"

#include "data/Tfdmbnc.h"
#include "data/Tfdmcja.h"
#include "data/Tfdmcnt.h"
#include "data/Tfdmter.h"

namespace qv {

AppContext::AppContext(std::unique_ptr<MessageService> messages, std::unique_ptr<ModalRunner> modal)
    : messages_(std::move(messages)), modal_(std::move(modal)),
      dm_(std::make_unique<Tfdm>(*messages_, *modal_)),
      dmter_(std::make_unique<Tfdmter>(*dm_)),
      dmcja_(std::make_unique<Tfdmcja>(*dm_)),
      dmbnc_(std::make_unique<Tfdmbnc>(*dm_)),
      dmcnt_(std::make_unique<Tfdmcnt>(*dm_)) {}

AppContext::~AppContext() = default;

} // namespace qv
