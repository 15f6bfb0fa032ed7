# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr
# (scripts/package.sh does both). Library dependencies are found by dpkg-shlibdeps; what the
# programs load at run time without linking it is listed by hand below.
set(CPACK_PACKAGE_NAME velmix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Nordwyn Software")
set(CPACK_PACKAGE_CONTACT "Nordwyn Software <velmix@nordwynsoftware.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slideshow maker that builds show programs")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmix! puts pictures in order with captions, transitions and music, plays\n"
    "them as a full-screen show, and builds a show program that plays the show\n"
    "without Velmix! installed. velmix-cli works with projects from the command\n"
    "line.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Installed through DESTDIR under the real prefix, so the sample project names /usr/share/velmix.
set(CPACK_SET_DESTDIR ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # velmix_VERSION_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMIX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins or read as files, so dpkg-shlibdeps cannot see them:
# - gstreamer1.0-plugins-good: Qt Multimedia plays music through GStreamer; WAV, MP3 and Ogg
#   decoders and the audio sinks are in the "good" set.
# - fonts-dejavu-core, fonts-liberation2: the faces share/velmix/magick/type.mgk names for text in
#   WMF pictures, and the default caption faces.
# - libemf2svg1: opened with dlopen() to draw EMF pictures.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-good, fonts-dejavu-core, fonts-liberation2, libemf2svg1")
# - qt6-image-formats-plugins: TIFF and WebP pictures.
# - qt6-wayland: native windows in a Wayland session (X11's plug-in comes with libqt6gui6).
# - gstreamer1.0-libav, gstreamer1.0-plugins-ugly: music in formats the "good" set lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-image-formats-plugins, qt6-wayland, gstreamer1.0-libav, gstreamer1.0-plugins-ugly")
# The package also carries lib/velmix/velmix-launcher and velmix-runtime.pack (the runtime of
# self-contained show programs, gathered from the build machine's libraries); they are data for
# the show program builder, so they add no dependency.
# Nothing runs at install or removal: the desktop's own triggers (menu, MIME and icon caches)
# pick the files up, and the file association each user's editor writes is the user's own.

# What Debian's policy asks of every package besides the programs: the copyright in the
# machine-readable form, and the changelog (a native package's, so changelog.gz), compressed
# without a time stamp so that the package builds the same again. Its latest entry must be this
# version.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog VELMIX_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT VELMIX_CHANGELOG_TOP MATCHES "^velmix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: its first entry is \"${VELMIX_CHANGELOG_TOP}\"; "
                      "add one for version ${PROJECT_VERSION}")
endif()
set(VELMIX_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/share/doc/velmix/changelog.gz)
add_custom_command(OUTPUT ${VELMIX_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/doc/velmix
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
          ${VELMIX_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
  COMMENT "Compressing the Debian changelog" VERBATIM)
add_custom_target(velmix_changelog ALL DEPENDS ${VELMIX_CHANGELOG_GZ})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${VELMIX_CHANGELOG_GZ}
        DESTINATION share/doc/velmix)
# The manual pages go into the package compressed; the static launcher is meant to be static.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/compress-manpages.cmake)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION share/lintian/overrides RENAME velmix)

include(CPack)
