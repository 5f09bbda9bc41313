/*
 * Sets three JavaScriptCore options as environment variables; the FALSE arguments keep values
 * already present.
 */
#include "shell/script_engine_settings.h"

#include <glib.h>

namespace calmora::shell {

void configure_page_script_engine() {
  g_setenv("JSC_useBaselineJIT", "false", FALSE);
  g_setenv("JSC_useDFGJIT", "false", FALSE);
  g_setenv("JSC_numberOfGCMarkers", "1", FALSE);
}

}  // namespace calmora::shell
