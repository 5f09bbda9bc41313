/*
 * Switches two JavaScriptCore compiler tiers off through environment variables, keeping values
 * already set.
 */
#include "shell/interpreted_scripts.h"

#include <glib.h>

namespace calmora::shell {

void interpret_page_scripts() {
  g_setenv("JSC_useBaselineJIT", "false", FALSE);
  g_setenv("JSC_useDFGJIT", "false", FALSE);
}

}  // namespace calmora::shell
