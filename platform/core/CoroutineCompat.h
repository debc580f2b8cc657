#pragma once
// <coroutine>, also where the standard library ships it only as <experimental/coroutine> (the
// libc++ of the browser build): the names the routines use, under std::. The compiler itself
// finds the experimental traits there (the browser build silences its warning about that).
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
