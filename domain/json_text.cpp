#include "domain/json_text.h"

#include "domain/errors.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorlane {

namespace {

// Builds the document from the parser's events. The library's own builder finds an object's members by a linear
// search on every insertion, so an object of n members costs n² to read; here each object under construction keeps
// an index of its keys, and members are appended in text order.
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
        std::string key;                                  // objects: the name of the member being read
        std::unordered_map<std::string, std::size_t> at;  // objects: the position of each member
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
        const auto [known, added] = parent.at.try_emplace(parent.key, members.size());
        if (added)
            members.emplace_back(std::move(parent.key), std::move(value)); // appended without the library's search
        else
            (members.begin() + static_cast<std::ptrdiff_t>(known->second))->second = std::move(value);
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
