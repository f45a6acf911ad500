#include "app/Windows.h"

#include "shell/AppContext.h"
#include "shell/Navigation.h"

namespace qv {

void registerWindows(AppContext& app, Navigator& navigator) {
    (void)app;
    (void)navigator;
}

} // namespace qv
