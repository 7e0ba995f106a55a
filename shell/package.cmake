# `make package`: a Debian package holding exactly what `make install` installs, under /usr.
# Library dependencies come from dpkg-shlibdeps, so they name the runtime packages (GTK 4,
# WebKitGTK 6.0, libadwaita, Brotli), never the development ones the build uses.
set(QL_PACKAGE_MAINTAINER "青岚办公 <maintainers@qinglan.cn>" CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME qinglan-office)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lightweight, private reader and light editor for office files")
set(CPACK_PACKAGE_DESCRIPTION "青岚办公 · 轻量全格式办公文件读改工具
Opens Word (.doc, .docx), Excel (.xls, .xlsx), PowerPoint (.ppt, .pptx) and PDF
files for reading, light editing and annotation, and saves the result as a new file.
All parsing and editing happen on this computer; nothing is uploaded.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The whole interface is Chinese text: without a CJK font it shows boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# Printed Chinese is drawn from fonts with TrueType outlines, which the PDF writer embeds as text
# (the CFF outlines of Noto CJK become pictures of glyphs that cannot be selected).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, fonts-arphic-uming")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
