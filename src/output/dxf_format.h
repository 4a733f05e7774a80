// The DXF form of the map's elements: LINE, CIRCLE and TEXT entities on the layer in force,
// every group of them in a block of its own, and the INSERTs that place the blocks, collected
// for the ENTITIES section that follows the blocks.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "output/plot_format.h"

namespace output {

// A DXF item list: group codes in the plain integer form, every item a line ending in CR LF.
struct DxfItems {
    std::string out;
    DxfItems& code(int c);
    DxfItems& text(std::string_view t);
    DxfItems& value(double v);  // the template "######.####"
    DxfItems& pair(int c, std::string_view t) { return code(c).text(t); }
    DxfItems& pair(int c, int v) { return code(c).code(v); }
};

class DxfFormat final : public PlotFormat {
public:
    explicit DxfFormat(state::Program& p) : p_(p) {}
    void line(const Segment& clipped, const Segment& given, state::Colour colour) override;
    void circle(float x, float y, float radius, state::Colour colour) override;
    void text_box(double, double, double, double) override {}  // no entity of its own
    void text(float x, float y, const std::string& text, state::Colour colour) override;
    // A block header, unless the open block is still empty (the group joins it).
    void group_begin() override;
    // ENDBLK and the INSERT, unless the open block is empty (it stays open for the next group).
    void group_end() override;
    void layer(std::string_view name) override { layer_ = name; }

    // The last block header has no entity yet.
    bool empty_block_open() const { return open_ && p_.exports.written == mark_; }
    // The INSERTs of the blocks closed so far.
    const std::string& inserts() const { return inserts_; }

private:
    // An element drawn while no block is open (the labels between groups, a line section's
    // segments before its first object header) opens a block of its own, so that every entity
    // is shown by an INSERT.
    void entity(const std::string& bytes);

    state::Program& p_;
    std::string layer_;
    std::int16_t blocks_ = 0;  // block counter
    std::int64_t mark_ = 0;    // bytes written when the last block header was complete
    bool open_ = false;        // a block header was written and its ENDBLK not yet
    std::string inserts_;
    std::string buffer_;  // one element's bytes; kept to spare an allocation per element
};

}  // namespace output
