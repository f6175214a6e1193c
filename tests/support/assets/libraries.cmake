# The content server serves files over HTTP with cpp-httplib.
pkg_check_modules(CPPHTTPLIB_ASSETS REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_support_${area} PUBLIC PkgConfig::CPPHTTPLIB_ASSETS)
