#include "domain/json_text.h"

#include "domain/errors.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlane {

namespace {

// Where each member of an object under construction sits, by name: an open-addressing table of positions and
// hashes, so that a name is found or added in constant time, without a node per member.
class MemberIndex {
public:
    // The position of the member called name, or none when it is new. A new name is recorded at the position that
    // the caller appends it to next, the end of members.
    std::optional<std::size_t> findOrAdd(const Json::object_t &members, std::string_view name)
    {
        if ((members.size() + 1) * 2 > slots_.size())
            grow();
        const std::size_t hash = std::hash<std::string_view>{}(name);
        for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot &slot = slots_[at];
            if (slot.position == 0) {
                slot = {hash, members.size() + 1};
                return std::nullopt;
            }
            if (slot.hash == hash && nameAt(members, slot.position - 1) == name)
                return slot.position - 1;
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t position = 0; // the member's position plus one; 0 for a free slot
    };

    static const std::string &nameAt(const Json::object_t &members, std::size_t position)
    {
        return (members.begin() + static_cast<std::ptrdiff_t>(position))->first;
    }

    void grow()
    {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(16, slots_.size() * 2)));
        for (const Slot &slot : old) {
            if (slot.position == 0)
                continue;
            std::size_t at = slot.hash & (slots_.size() - 1);
            while (slots_[at].position != 0)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_; // the size is a power of two
};

// Builds the document from the parser's events. The library's own builder finds an object's members by a linear
// search on every insertion, so an object of n members costs n² to read; here each object under construction keeps
// an index of its names, and members are appended in text order.
class LinearBuilder final : public nlohmann::json_sax<Json> {
public:
    enum class Failure { none, syntax, tooDeep };

    bool null() override { return place(Json(nullptr)); }
    bool boolean(bool value) override { return place(Json(value)); }
    bool number_integer(number_integer_t value) override { return place(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return place(Json(value)); }
    bool number_float(number_float_t value, const string_t &) override { return place(Json(value)); }
    bool string(string_t &value) override { return place(Json(std::move(value))); }
    bool binary(binary_t &) override { return fail(Failure::syntax); } // JSON text carries none

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t &name) override
    {
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return fail(Failure::syntax);
    }

    Failure failure() const { return failure_; }
    Json takeDocument() { return std::move(document_); }

private:
    // An array or object whose end has not been read yet.
    struct Container {
        Json value;
        std::string key;   // objects: the name of the member being read
        MemberIndex index; // objects: the position of each member
    };

    bool fail(Failure failure)
    {
        failure_ = failure;
        return false;
    }

    bool open(Json value)
    {
        if (open_.size() == maxJsonNesting)
            return fail(Failure::tooDeep);
        open_.push_back(Container{std::move(value), {}, {}});
        return true;
    }

    bool close()
    {
        Json done = std::move(open_.back().value);
        open_.pop_back();
        return place(std::move(done));
    }

    bool place(Json value)
    {
        if (open_.empty()) {
            document_ = std::move(value);
            return true;
        }
        Container &parent = open_.back();
        if (parent.value.is_array()) {
            parent.value.get_ref<Json::array_t &>().push_back(std::move(value));
            return true;
        }
        Json::object_t &members = parent.value.get_ref<Json::object_t &>();
        if (const std::optional<std::size_t> known = parent.index.findOrAdd(members, parent.key))
            (members.begin() + static_cast<std::ptrdiff_t>(*known))->second = std::move(value);
        else
            members.emplace_back(std::move(parent.key), std::move(value)); // appended without the library's search
        return true;
    }

    std::vector<Container> open_;
    Json document_;
    Failure failure_ = Failure::none;
};

} // namespace

Json parseJson(std::string_view text, std::string_view subject)
{
    LinearBuilder builder;
    if (Json::sax_parse(text, &builder))
        return builder.takeDocument();
    std::string message(subject);
    if (builder.failure() == LinearBuilder::Failure::tooDeep)
        message += " nests arrays and objects more than " + std::to_string(maxJsonNesting) + " levels deep.";
    else
        message += " is not valid JSON.";
    throw FormatError(message);
}

} // namespace vorlane
