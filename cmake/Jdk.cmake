# The JDK of this machine (Debian's openjdk-17-jdk-headless): javac for the host activity and the
# test harness, jni.h for the Android host's JNI side, libjvm for the tests that start a JVM.
find_package(Java 17 REQUIRED COMPONENTS Development)
# Debian keeps its JDKs under /usr/lib/jvm/<name>, where FindJNI does not look unless JAVA_HOME
# says so: point it at the JDK of the javac just found, so both come from the same JDK.
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" javac_path)
  cmake_path(GET javac_path PARENT_PATH jdk_bin)
  cmake_path(GET jdk_bin PARENT_PATH JAVA_HOME)
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
include(UseJava)
