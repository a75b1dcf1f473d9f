// Asio frees a handler's memory in whichever file runs it, so every file must
// agree on how that memory is taken. This file includes Asio before any
// standard header on purpose: left to itself, Asio would then choose operator
// new here while files that see a standard header first choose aligned_alloc,
// and memory allocated in one and freed in the other is undefined behaviour
// (AddressSanitizer stopped every SIGTERM of boomgrid-roomd over it).
#include <asio.hpp>

#if !defined(ASIO_HAS_STD_ALIGNED_ALLOC)
#error "Asio's handler memory choice must be fixed by the build (see the asio target in CMakeLists.txt)"
#endif

#include <gtest/gtest.h>

namespace {

// A handler allocated here and completed on io_context::run, which is built
// in the same way in every file of the program.
TEST(AsioMemory, AHandlerPostedFromAFileThatIncludesAsioFirstRunsAndIsFreed) {
  asio::io_context io;
  int ran = 0;
  asio::post(io, [&ran] { ++ran; });
  io.run();
  EXPECT_EQ(ran, 1);
}

}  // namespace
