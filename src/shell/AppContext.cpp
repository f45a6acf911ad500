/*
 * Builds the context of one run: it takes the message and modal services, creates the data modules
 * over them and sends grid output's windows and errors through those services while the context
 * lives.
 */
#include "shell/AppContext.h"

#include "data/TfdmArt.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmcja.h"
#include "data/Tfdmcnt.h"
#include "data/Tfdmter.h"
#include "platform/GridOutput.h"

namespace qv {

// Members initialise in declaration order, so messages_ and modal_ exist before dm_ dereferences
// them.
AppContext::AppContext(std::unique_ptr<MessageService> messages, std::unique_ptr<ModalRunner> modal)
    : messages_(std::move(messages)), modal_(std::move(modal)),
      dm_(std::make_unique<Tfdm>(*messages_, *modal_)),
      dmter_(std::make_unique<Tfdmter>(*dm_)),
      dmcja_(std::make_unique<Tfdmcja>(*dm_)),
      dmbnc_(std::make_unique<Tfdmbnc>(*dm_)),
      dmcnt_(std::make_unique<Tfdmcnt>(*dm_)),
      dmart_(std::make_unique<TfdmArt>(*dm_)) {
    // The grids' output entries show their windows and messages through this run's.
    GridOutputServices services;
    services.runModal = [this](QDialog& dialog) { return modal_->run(dialog); };
    services.error = [this](const QString& text) { messages_->error(text); };
    GridOutput::setServices(std::move(services));
}

AppContext::~AppContext() {
    // Services are cleared first, so grid output can no longer call lambdas that capture this
    // object.
    GridOutput::setServices({});
}

} // namespace qv
