// GNU's C++ library, built for glibc, calls these glibc extensions from
// its own headers; declared here so that only our code is held to POSIX.
#pragma once
#include <pthread.h>
#include <time.h>
extern "C" {
long syscall(long number, ...) noexcept;
int pthread_cond_clockwait(pthread_cond_t *, pthread_mutex_t *, clockid_t, const struct timespec *) noexcept;
int pthread_mutex_clocklock(pthread_mutex_t *, clockid_t, const struct timespec *) noexcept;
int pthread_rwlock_clockrdlock(pthread_rwlock_t *, clockid_t, const struct timespec *) noexcept;
int pthread_rwlock_clockwrlock(pthread_rwlock_t *, clockid_t, const struct timespec *) noexcept;
}
