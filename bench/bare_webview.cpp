// A bare WebKitGTK window, the reference for the app's benchmarks:
//   bare_webview FOLDER   loads the built UI from a folder (cold start and memory);
//   bare_webview --clock  shows a text clock that changes once a second (running cost).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

static std::string root;

// Time of day as text, replaced once a second: the least a page showing a running timer must paint.
static const char* const kClockPage = R"(<!doctype html>
<html><body style="margin:0;height:100vh;display:grid;place-items:center;background:#0b0d12;color:#f2efe9;font:600 56px sans-serif">
<span id="clock"></span>
<script>
  const clock = document.getElementById("clock");
  const show = () => { clock.textContent = new Date().toLocaleTimeString(); };
  show();
  setInterval(show, 1000);
</script></body></html>)";

static void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  if (path.find("..") != std::string::npos) path = "/missing";
  GFile* file = g_file_new_for_path((root + path).c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(file, nullptr, &error);
  if (stream == nullptr) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  } else {
    const char* mime = path.ends_with(".js")    ? "text/javascript"
                       : path.ends_with(".css") ? "text/css"
                       : path.ends_with(".svg") ? "image/svg+xml"
                                                : "text/html";
    webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream), -1, mime);
    g_object_unref(stream);
  }
  g_object_unref(file);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  const bool clock = std::string(argv[1]) == "--clock";
  root = argv[1];
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(webkit_web_context_get_security_manager(context), "bare");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare");
  gtk_window_set_wmclass(GTK_WINDOW(window), "bare", "Bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 960, 680);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (clock) {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kClockPage, "about:blank");
  } else {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  }
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
