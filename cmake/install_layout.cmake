# Where the Debian package puts Calmora. The program compares its own path
# with the installed one to know whether it runs as the installed app.
include(GNUInstallDirs)

set(CALMORA_PACKAGE_PREFIX "/usr")
set(CALMORA_INSTALLED_EXECUTABLE "${CALMORA_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR}/calmora")
set(CALMORA_INSTALLED_POLICY_HELPER
    "${CALMORA_PACKAGE_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/calmora/calmora-policy-helper")
set(CALMORA_INSTALLED_PAGE_EXTENSIONS "${CALMORA_PACKAGE_PREFIX}/${CMAKE_INSTALL_LIBDIR}/calmora/page-extensions")
