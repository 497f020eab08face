# The HTTP client alone (no Qt; also built for the ThreadSanitizer run).
zel_add_test(test_update_http
  SOURCES update/http_test.cpp update/http_server.h
  LIBS zel_update_http
  TIMEOUT 60)

