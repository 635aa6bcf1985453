# cmake -DSOURCE=<file> -DTARGET=<file> -P CopyIfMissing.cmake: copies the file unless the
# target exists, so that settings changed in the program folder are kept.
if(NOT EXISTS ${TARGET})
  file(COPY_FILE ${SOURCE} ${TARGET})
endif()
