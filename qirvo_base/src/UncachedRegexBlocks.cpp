// Built only for ThreadSanitizer. Boost.Regex hands its working memory from thread to thread through atomics inside
// its compiled library, which the sanitizer cannot see, so any two threads that match would seem to race.
// These definitions take the place of that cache.

#include <boost/regex/config.hpp>
#include <new>

namespace boost::BOOST_REGEX_DETAIL_NS {

[[gnu::visibility("default")]] void* get_mem_block() { return ::operator new(BOOST_REGEX_BLOCKSIZE); }
[[gnu::visibility("default")]] void put_mem_block(void* block) { ::operator delete(block); }

}  // namespace boost::BOOST_REGEX_DETAIL_NS
