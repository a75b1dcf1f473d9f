#pragma once
// Something with real input/output under way (a connection attempt, a
// request waiting for its answer). A loop on a manual clock asks its sources
// before it jumps virtual time, so answers from real servers are not
// overtaken by virtual time-outs.
namespace boomgrid {

class IoSource {
 public:
  [[nodiscard]] virtual bool io_outstanding() const = 0;

 protected:
  ~IoSource() = default;
};

}  // namespace boomgrid
