# The HTTP client and the steps of a check on a worker thread (no Qt; also
# built for the ThreadSanitizer run).
zel_add_test(test_update_http
  SOURCES update/http_test.cpp update/checkrun_test.cpp update/http_server.h
  LIBS zel_update_http
  TIMEOUT 60)

