# The HTTP client and the steps of a check on a worker thread (no Qt; also
# built for the ThreadSanitizer run). The test server speaks https through
# OpenSSL too.
find_package(OpenSSL REQUIRED)
zel_add_test(test_update_http
  SOURCES update/http_test.cpp update/checkrun_test.cpp update/http_server.h
  LIBS zel_update_http OpenSSL::SSL OpenSSL::Crypto
  TIMEOUT 60)

