// Registers the compiled-in resources (images, help), which a static library must do itself.
#include <QtGlobal>

namespace trazeline {
void InitResources();
}

static void InitTrazelineResources() {
    Q_INIT_RESOURCE(resources);
}

void trazeline::InitResources() {
    InitTrazelineResources();
}
