// A GTK window for the Wayland sensing tests: shown titled by its first
// argument, retitled by each line read from standard input, ended when
// standard input closes.

#include <gtk/gtk.h>

namespace {

gboolean retitle(GIOChannel* input, GIOCondition, gpointer window) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(input, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return FALSE;
  }
  gtk_window_set_title(GTK_WINDOW(window), g_strchomp(line));
  g_free(line);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  g_set_prgname("calmora-probe-window");
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argc > 1 ? argv[1] : "Probe");
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 200);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), retitle, window);
  gtk_main();
  return 0;
}
