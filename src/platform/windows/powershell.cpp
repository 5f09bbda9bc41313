/*
 * Packs scripts into powershell.exe arguments as base64, so that their quotes and line breaks need
 * no escaping on the command line. A script to be elevated is encoded into the wrapper, and the
 * wrapper is encoded again when it goes through powershell_arguments.
 */
#include "platform/windows/powershell.h"

#include "platform/windows/utf16.h"

namespace calmora::platform::windows {

namespace {

std::string standard_base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    // Missing bytes become padding: the single byte 0x41 gives "QQ==".
    text.push_back(i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=');
    text.push_back(i + 2 < bytes.size() ? kAlphabet[group & 63] : '=');
  }
  return text;
}

}  // namespace

std::string encoded_command(std::string_view script) {
  std::wstring wide = to_utf16(script);
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  for (wchar_t unit : wide) {
    // The low byte goes first, as UTF-16LE requires.
    bytes.push_back(static_cast<char>(unit & 0xff));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xff));
  }
  return standard_base64(bytes);
}

std::vector<std::string> powershell_arguments(std::string_view script) {
  return {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-EncodedCommand", encoded_command(script)};
}

std::string elevation_wrapper_script(std::string_view inner_script) {
  // Base64 contains no single quote, so the inner script cannot end its quoted argument. -PassThru
  // supplies the process whose exit code is passed on.
  return "try {\n"
         "  $proc = Start-Process -FilePath powershell.exe -Verb RunAs -WindowStyle Hidden -Wait -PassThru "
         "-ArgumentList '-NoProfile','-NonInteractive','-ExecutionPolicy','Bypass','-EncodedCommand','" +
         encoded_command(inner_script) +
         "'\n"
         "  exit $proc.ExitCode\n"
         "} catch {\n"
         "  exit " +
         std::to_string(kDeclinedExitCode) +
         "\n"
         "}";
}

}  // namespace calmora::platform::windows
