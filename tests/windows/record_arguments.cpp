// Stands in for a Windows tool: appends its arguments to the file named by
// CALMORA_RECORD_FILE, one line per run, each argument followed by a NUL, and
// ends with the exit code in CALMORA_RECORD_EXIT (1 when unset), after
// printing CALMORA_RECORD_OUTPUT when set.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* file_name = std::getenv("CALMORA_RECORD_FILE");
  if (file_name != nullptr) {
    if (std::FILE* file = std::fopen(file_name, "ab")) {
      for (int i = 1; i < argc; ++i) {
        std::fputs(argv[i], file);
        std::fputc('\0', file);
      }
      std::fputc('\n', file);
      std::fclose(file);
    }
  }
  if (const char* output = std::getenv("CALMORA_RECORD_OUTPUT")) std::fputs(output, stdout);
  const char* exit_code = std::getenv("CALMORA_RECORD_EXIT");
  return exit_code != nullptr ? std::atoi(exit_code) : 1;
}
