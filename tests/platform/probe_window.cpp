// A GTK window for the Wayland sensing tests: shown titled by its first
// argument, retitled by each line read from standard input, ended when
// standard input closes. With --two-tabs it holds two tabs, as a browser
// does: Ctrl+W closes the current one and retitles the window "1 tab open".

#include <gtk/gtk.h>

#include <cstring>
#include <initializer_list>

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

gboolean close_tab(GtkAccelGroup*, GObject* window, guint, GdkModifierType, gpointer tabs) {
  GtkNotebook* notebook = GTK_NOTEBOOK(tabs);
  gtk_notebook_remove_page(notebook, gtk_notebook_get_current_page(notebook));
  gint left = gtk_notebook_get_n_pages(notebook);
  gchar* title = g_strdup_printf("%d tab%s open", left, left == 1 ? "" : "s");
  gtk_window_set_title(GTK_WINDOW(window), title);
  g_free(title);
  return TRUE;
}

void add_two_tabs(GtkWidget* window) {
  GtkWidget* tabs = gtk_notebook_new();
  for (const char* name : {"First tab", "Second tab"}) {
    gtk_notebook_append_page(GTK_NOTEBOOK(tabs), gtk_label_new(name), gtk_label_new(name));
  }
  gtk_container_add(GTK_CONTAINER(window), tabs);
  GtkAccelGroup* keys = gtk_accel_group_new();
  gtk_accel_group_connect(keys, GDK_KEY_w, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE,
                          g_cclosure_new(G_CALLBACK(close_tab), tabs, nullptr));
  gtk_window_add_accel_group(GTK_WINDOW(window), keys);
}

}  // namespace

int main(int argc, char** argv) {
  g_set_prgname("calmora-probe-window");
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argc > 1 ? argv[1] : "Probe");
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 200);
  if (argc > 2 && std::strcmp(argv[2], "--two-tabs") == 0) add_two_tabs(window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), retitle, window);
  gtk_main();
  return 0;
}
