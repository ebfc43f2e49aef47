# The Debian package: `cpack` in the build folder writes ovelle_<version>_<arch>.deb. The
# libraries it needs are worked out from the binaries (dpkg-shlibdeps); only what no binary
# links is named here: the fonts with Arial's metrics, which the screens' layout relies on,
# and the GStreamer plugins the playback window plays old Windows sound and video with:
# base (playbin, appsink, conversion), good (WAV, AVI, u-law, A-law, MJPEG, MP3, capssetter,
# PulseAudio), bad (MS and IMA ADPCM, GSM 6.10) and libav (Cinepak, Video 1, MPEG-4).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovelle)
set(CPACK_PACKAGE_VENDOR "Ovelle")
set(CPACK_PACKAGE_CONTACT "Ovelle developers <ovelle@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flash-card program for learning books of facts")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ovelle keeps books of chapters of facts (a question, an answer and an optional picture, "
    "sound or video), helps learn them, tracks the time spent, keeps a journal and exchanges "
    "plain-text fact lists. ovelle-tool checks, dumps and builds learning files from a shell.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ovelle-tool's completion script uses bash-completion's helpers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav")
include(CPack)
