/*
 * Exercises the provider container: values are made on first read and cached per container, made
 * again when something they watch changes, and disposed dependents first with their onDispose
 * hooks. The global journal pointer, set in ContainerTest::SetUp and cleared in TearDown, lets the
 * creation functions and Counter record events in order, and each test compares those lines with
 * the expected sequence. Tests declared with plain TEST leave journal null, so note records
 * nothing there. Further tests cover notifier equality, AsyncValue, overrides, failed creation,
 * stream providers and widget references inside a ProviderScope.
 */
#include "studio/state/async_value.h"
#include "studio/state/provider.h"
#include "studio/state/provider_container.h"
#include "studio/state/provider_scope.h"
#include "studio/state/state_notifier.h"
#include "studio/state/state_notifier_provider.h"
#include "studio/state/stream_provider.h"
#include "studio/state/widget_ref.h"
#include "tests/support/event_loop.h"

#include <QPointer>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Declared ahead so Journal can hold shared pointers to it.
class Counter;

// Records what happens to the instances, in order, and keeps every controller made alive for the
// test, which inspects controllers after the container has let go of them.
struct Journal {
    std::vector<std::string> lines;
    // Every Counter from makeCounter is kept here, so a Counter reference taken in a test stays
    // valid after the container disposes the controller.
    std::vector<std::shared_ptr<Counter>> counters;
};
// Null outside ContainerTest; note and makeCounter then record nothing.
Journal *journal = nullptr;

void note(std::string line)
{
    if (journal)
        journal->lines.push_back(std::move(line));
}

class Counter : public StateNotifier<int> {
public:
    Counter() : StateNotifier<int>(0) {}
    void set(int value) { setState(value); }
    // Logs before the base disposal, so the log shows where the controller's own disposal falls
    // relative to the provider's onDispose hooks.
    void dispose() override
    {
        note("counter disposed");
        StateNotifier<int>::dispose();
    }
};

std::shared_ptr<Counter> makeCounter()
{
    auto counter = std::make_shared<Counter>();
    if (journal)
        journal->counters.push_back(counter);
    return counter;
}

// Returns a shared pointer so tests can compare instances by identity: the same pointer means the
// creation function did not run again.
const Provider<std::shared_ptr<int>> baseProvider([](ProviderRef &ref) {
    note("base created");
    ref.onDispose([] { note("base disposed"); });
    return std::make_shared<int>(41);
});

// The note comes before the watch, so reading this first logs "derived created" before "base
// created". The value is 41 + 1 = 42.
const Provider<int> derivedProvider([](ProviderRef &ref) {
    note("derived created");
    ref.onDispose([] { note("derived disposed"); });
    return *ref.watch(baseProvider) + 1;
});

// The hook logs "counter hook", which tells it apart from the controller's own "counter disposed".
const StateNotifierProvider<Counter> counterProvider([](ProviderRef &ref) {
    note("counter created");
    ref.onDispose([] { note("counter hook"); });
    return makeCounter();
});

// Re-created whenever the counter's state changes.
const Provider<int> doubledProvider([](ProviderRef &ref) {
    // Watching the StateNotifierProvider yields the controller's int state, not the controller.
    const int count = ref.watch(counterProvider);
    note("doubled created from " + std::to_string(count));
    // The hook captures the count it was made from, so the log shows which instance is being
    // disposed.
    ref.onDispose([count] { note("doubled disposed from " + std::to_string(count)); });
    return count * 2;
});

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    Journal log;
};

TEST_F(ContainerTest, CreatesEachProviderOnceOnFirstUseAndDisposesNewestFirst)
{
    {
        ProviderContainer container;
        EXPECT_FALSE(container.contains(baseProvider));
        // Base is read first here, so it is created before derived watches it and the log order
        // matches creation order.
        const std::shared_ptr<int> first = container.read(baseProvider);
        EXPECT_EQ(container.read(derivedProvider), 42);
        // Same pointer: the second read did not create base again.
        EXPECT_EQ(container.read(baseProvider), first);
        EXPECT_EQ(container.read(derivedProvider), 42);
        EXPECT_THAT(log.lines, ElementsAre("base created", "derived created"));
        // Cleared so that only the disposal lines remain when the container leaves scope.
        log.lines.clear();
    }
    // Derived depends on base, so it is disposed first.
    EXPECT_THAT(log.lines, ElementsAre("derived disposed", "base disposed"));

    // Each container has instances of its own.
    ProviderContainer a;
    ProviderContainer b;
    // Separate containers each run the creation function, giving two distinct pointers.
    EXPECT_NE(a.read(baseProvider), b.read(baseProvider));
}

TEST_F(ContainerTest, DependencyCreatedDuringCreationIsDisposedAfterItsDependent)
{
    {
        ProviderContainer container;
        container.read(derivedProvider);
    }
    // Derived starts creating first but depends on base, and disposal still takes derived before
    // base.
    EXPECT_THAT(log.lines, ElementsAre("derived created", "base created", "derived disposed", "base disposed"));
}

TEST_F(ContainerTest, WatchingCreatesAgainWhenTheWatchedValueChanges)
{
    ProviderContainer container;
    std::vector<std::pair<int, int>> seen;
    Subscription subscription = container.listen(doubledProvider, [&](int previous, int next) {
        seen.emplace_back(previous, next);
    });
    EXPECT_EQ(container.read(doubledProvider), 0);

    // The set changes the counter from 0 to 3; doubled's instance from 0 is disposed, a new one is
    // made from 3, and the listener sees 0 to 6.
    container.read(counterProvider.notifier).set(3);
    EXPECT_EQ(container.read(doubledProvider), 6);
    EXPECT_THAT(seen, ElementsAre(std::pair(0, 6)));
    // "counter created" comes first because doubled watches the counter before it logs its own
    // creation.
    EXPECT_THAT(log.lines, ElementsAre("counter created", "doubled created from 0", "doubled disposed from 0",
                                       "doubled created from 3"));
}

TEST_F(ContainerTest, NotifierStateChangesReachListenersUnlessTheStateIsTheSame)
{
    ProviderContainer container;
    std::vector<std::pair<int, int>> seen;
    Subscription subscription = container.listen(counterProvider, [&](int previous, int next) {
        seen.emplace_back(previous, next);
    });
    Counter &counter = container.read(counterProvider.notifier);
    counter.set(1);
    // A set with the state it already holds notifies nobody, so this second 1 adds no entry.
    counter.set(1);
    counter.set(2);
    EXPECT_EQ(container.read(counterProvider), 2);
    subscription.close();
    // After close the subscription hears nothing; 5 is missing from seen.
    counter.set(5);
    EXPECT_THAT(seen, ElementsAre(std::pair(0, 1), std::pair(1, 2)));

    // Disposal runs the hooks, then disposes the controller, which then stays silent.
    std::vector<int> late;
    // Listens on the controller directly, apart from the container.
    Subscription lateListener = counter.addListener([&](int, int next) { late.push_back(next); });
    container.dispose();
    // Disposal runs the provider's hook first, then the controller's own dispose.
    EXPECT_THAT(log.lines, ElementsAre("counter created", "counter hook", "counter disposed"));
    EXPECT_FALSE(counter.mounted());
    // A disposed controller no longer notifies, so the direct listener hears nothing.
    counter.set(9);
    EXPECT_TRUE(late.empty());
    // A disposed container refuses reads with logic_error.
    EXPECT_THROW(container.read(counterProvider), std::logic_error);
}

// The asynchronous value counts as the same only when it is the same object.
class AsyncHolder : public StateNotifier<AsyncValue<std::vector<int>>> {
public:
    // Starts in the loading state.
    AsyncHolder() : StateNotifier(AsyncValue<std::vector<int>>::loading()) {}
    void set(AsyncValue<std::vector<int>> value) { setState(std::move(value)); }
};

TEST(AsyncValueTest, SameLoadingValueIsSilentWhileEveryNewDataValueNotifies)
{
    using Value = AsyncValue<std::vector<int>>;
    AsyncHolder holder;
    int changes = 0;
    Subscription subscription = holder.addListener([&](const Value &, const Value &) { ++changes; });

    // Same state as the current loading value, so no notification.
    holder.set(Value::loading());
    EXPECT_EQ(changes, 0);
    holder.set(Value::fromData({}));
    // Two fromData calls give two distinct objects; each notifies even though both hold empty
    // vectors, making two changes.
    holder.set(Value::fromData({}));
    EXPECT_EQ(changes, 2);
    // Setting the very object already held is silent, so changes stays at 2.
    holder.set(holder.state());
    EXPECT_EQ(changes, 2);

    ASSERT_TRUE(holder.state().hasValue());
    EXPECT_FALSE(holder.state().isLoading());
    EXPECT_TRUE(holder.state().value().empty());

    const Value failed = Value::fromError(std::make_exception_ptr(std::runtime_error("The phone didn't answer")));
    EXPECT_TRUE(failed.hasError());
    EXPECT_FALSE(failed.hasValue());
    EXPECT_EQ(failed.errorText(), QStringLiteral("The phone didn't answer"));
    // Reading the value of an error state throws logic_error; a default-constructed value is
    // loading.
    EXPECT_THROW(failed.value(), std::logic_error);
    EXPECT_TRUE(Value().isLoading());
}

TEST_F(ContainerTest, OverrideReplacesTheCreationFunctionOnlyBeforeFirstUse)
{
    ProviderContainer container;
    // Set before baseProvider is first read, so derived watches 9 and yields 10.
    container.overrideWith(baseProvider, [](ProviderRef &) { return std::make_shared<int>(9); });
    EXPECT_EQ(container.read(derivedProvider), 10);
    // Base now exists in this container, so a second override is refused.
    EXPECT_THROW(container.overrideWith(baseProvider, [](ProviderRef &) { return std::make_shared<int>(1); }),
                 std::logic_error);
    // Only derived logs: the override's function writes nothing to the journal.
    EXPECT_THAT(log.lines, ElementsAre("derived created"));
}

TEST_F(ContainerTest, FailedCreationLeavesNoInstanceAndIsTriedAgain)
{
    static int attempts = 0;
    // Static, so a capture-free lambda can reach it; reset here so a repeated run of the test
    // starts again from zero.
    attempts = 0;
    static const Provider<int> flaky([](ProviderRef &) {
        // Only the first attempt throws; the second returns 7.
        if (++attempts == 1)
            throw std::runtime_error("not yet");
        return 7;
    });
    // Reads itself while being created; the container reports this as logic_error.
    static const Provider<int> selfReferencing([](ProviderRef &ref) { return ref.read(selfReferencing); });

    ProviderContainer container;
    EXPECT_THROW(container.read(flaky), std::runtime_error);
    // The failed creation stored nothing, so the next read runs the function again and gets 7.
    EXPECT_FALSE(container.contains(flaky));
    EXPECT_EQ(container.read(flaky), 7);
    EXPECT_THROW(container.read(selfReferencing), std::logic_error);
}

TEST_F(ContainerTest, FailedReCreationLeavesNoControllerAndDisposalStillSucceeds)
{
    // Built on the counter; its creation fails once the counter is no longer 0.
    static const StateNotifierProvider<Counter> fragileProvider([](ProviderRef &ref) {
        // Made while the counter is 0; after any change the re-creation throws.
        if (ref.watch(counterProvider) != 0)
            throw std::runtime_error("cannot be made again");
        return makeCounter();
    });

    ProviderContainer container;
    Counter &fragile = container.read(fragileProvider.notifier);
    // Changing the counter disposes fragile's controller (the first "counter disposed") before its
    // creation runs again and throws.
    container.read(counterProvider.notifier).set(1);
    EXPECT_FALSE(fragile.mounted()) << "the old controller is disposed before the new one is made";
    // The failed re-creation leaves no value, and this read reports logic_error rather than the
    // creation's runtime_error.
    EXPECT_THROW(container.read(fragileProvider), std::logic_error);
    container.dispose();
    // After "counter created", the first "counter disposed" is fragile's old controller; container
    // disposal then adds counterProvider's hook and its controller's "counter disposed". Fragile
    // registered no hooks.
    EXPECT_THAT(log.lines, ElementsAre("counter created", "counter disposed", "counter hook", "counter disposed"));
}

// A source driven by the test through the sink it was given.
struct ManualSource {
    std::shared_ptr<StreamSink<int>> sink;
    // Counts how often the stream was started.
    int starts = 0;
};
// Dereferenced by the stream's start function, so each stream test must set it before the first
// read.
ManualSource *source = nullptr;

const StreamProvider<int> numbersProvider([](ProviderRef &) {
    // Starting only stores the sink; no event is sent until the test calls add on it.
    return Stream<int>([](std::shared_ptr<StreamSink<int>> sink) {
        ++source->starts;
        source->sink = std::move(sink);
    });
});

TEST(StreamProviderTest, LoadingUntilTheFirstEventThenLatestEventOrError)
{
    ManualSource manual;
    source = &manual;
    ProviderContainer container;
    std::vector<std::string> seen;
    auto describe = [](const AsyncValue<int> &value) {
        if (value.isLoading())
            return std::string("loading");
        if (value.hasError())
            return "error " + value.errorText().toStdString();
        return std::to_string(value.value());
    };
    // The listener gets only changes after it subscribes, so the initial loading state is not in
    // seen.
    Subscription subscription = container.listen(numbersProvider, [&](const auto &, const AsyncValue<int> &next) {
        seen.push_back(describe(next));
    });
    EXPECT_TRUE(container.read(numbersProvider).isLoading());
    ASSERT_EQ(manual.starts, 1);

    manual.sink->add(1);
    manual.sink->add(2);
    manual.sink->addError(std::make_exception_ptr(std::runtime_error("broken")));
    manual.sink->add(3);
    manual.sink->close();
    manual.sink->add(4);
    // The error is one event among the others and later data replaces it; add(4) after close is
    // dropped.
    EXPECT_THAT(seen, ElementsAre("1", "2", "error broken", "3"));
    EXPECT_EQ(describe(container.read(numbersProvider)), "3");
    // Listening and the repeated reads all share one start.
    EXPECT_EQ(manual.starts, 1);
    // Cleared so the global does not point at this test's local.
    source = nullptr;
}

TEST(StreamProviderTest, DisposalCancelsTheStream)
{
    ManualSource manual;
    source = &manual;
    // Held in a unique_ptr so the test can destroy the container and still check the sink
    // afterwards; ManualSource's shared pointer keeps the sink alive.
    auto container = std::make_unique<ProviderContainer>();
    container->read(numbersProvider);
    ASSERT_TRUE(manual.sink->hasListener());
    container.reset();
    EXPECT_FALSE(manual.sink->hasListener());
    manual.sink->add(1); // dropped, and nothing left to reach
    source = nullptr;
}

TEST_F(ContainerTest, WidgetWatchRebuildsOnceLaterAndEveryWidgetSubscriptionEndsWithTheWidget)
{
    ProviderScope scope;
    // The scope owns the widget as its Qt parent, so the widget is not deleted by hand.
    auto *widget = new QWidget(&scope);
    scope.setChild(widget);
    int rebuilds = 0;
    std::vector<std::pair<int, int>> heard;
    WidgetRef ref(widget, [&] { ++rebuilds; });
    // The ref finds its container through the widget's enclosing scope.
    EXPECT_EQ(&ref.container(), &scope.container());

    EXPECT_EQ(ref.watch(counterProvider), 0);
    // Watching again within the same build adds no second dependency; rebuilds stay at one below.
    EXPECT_EQ(ref.watch(counterProvider), 0);
    ref.listen(counterProvider, [&](int previous, int next) { heard.emplace_back(previous, next); });

    Counter &counter = ref.read(counterProvider.notifier);
    counter.set(1);
    counter.set(2);
    // Both sets run synchronously without a rebuild; the rebuild is queued for the event loop.
    EXPECT_EQ(rebuilds, 0) << "a rebuild is never run inside the change";
    EXPECT_TRUE(test::runUntil([&] { return rebuilds > 0; }));
    test::runFor(20ms);
    // The two changes led to a single rebuild even after waiting longer.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_THAT(heard, ElementsAre(std::pair(0, 1), std::pair(1, 2)));

    // Once the widget is no longer the scope's child, a change reaches neither the rebuild
    // callback nor the listener, while the container still holds the new state.
    scope.setChild(nullptr);
    counter.set(3);
    test::runFor(20ms);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(scope.container().read(counterProvider), 3);
}

TEST(ProviderScopeTest, WidgetsOutsideAScopeHaveNoContainer)
{
    QWidget orphan;
    // No scope is an ancestor of this widget, so both the lookup and the WidgetRef constructor
    // throw logic_error.
    EXPECT_THROW(ProviderScope::containerOf(&orphan), std::logic_error);
    EXPECT_THROW(WidgetRef ref(&orphan), std::logic_error);
}

} // namespace
} // namespace vorlane
