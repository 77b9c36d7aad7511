/*
 * Links the pseudo-terminal into the private port folder before the window starts, then switches
 * plotting on without connecting.
 */
#include "support/port_window_fixture.h"

#include <QCheckBox>

namespace trazeline::testing {

void PortWindowTest::SetUp() {
    WindowTest::SetUp();
    ASSERT_TRUE(rig.isValid());
    ASSERT_TRUE(pty.isValid());
    ASSERT_TRUE(rig.link(QStringLiteral("tarnik"), pty.device()));
    StartWindow();
    probe->ui.chkPlot->setChecked(true);
}

} // namespace trazeline::testing
