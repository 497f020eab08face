zel_add_test(test_update QT
  SOURCES update/products_test.cpp
  LIBS zel_update Qt6::Core
  TIMEOUT 60)
include(ZelVersionResource)
# The launcher's version record, so that the major-version pass is tested on a
# real executable (copied under the names of catalogue rows).
zel_embed_version_resource(test_update FILE_VERSION 5.0.0.12 PRODUCT_VERSION 5.0.0.12
  STRINGS "FileVersion=5.0.0.12")
