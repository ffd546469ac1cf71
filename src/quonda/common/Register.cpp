/*
 * Hands the script-visible classes of this namespace to the runtime in one straight pass. The
 * calls pass nothing but a type; script names, constructors, fields and methods are described in
 * the type's own reflect, as in Pair or Random, so a change to what scripts see of a class belongs
 * there. A further class needs its header included here and a call in registerClasses. Plain C++
 * helpers without a reflect, such as ResourcePath and RunSeed, are not in the list.
 */
#include "quonda/common/Register.h"

#include "quonda/common/Array2D.h"
#include "quonda/common/Array3D.h"
#include "quonda/common/ArrayUtils.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Bitmask.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/CompoundIterator.h"
#include "quonda/common/CompoundIterator2.h"
#include "quonda/common/Data.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/DequeueIterator.h"
#include "quonda/common/DoubleIterator.h"
#include "quonda/common/Entry.h"
#include "quonda/common/FontData.h"
#include "quonda/common/HashMap.h"
#include "quonda/common/Heap.h"
#include "quonda/common/ImageData.h"
#include "quonda/common/Key.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/KeyboardData.h"
#include "quonda/common/Lang.h"
#include "quonda/common/MapIterator.h"
#include "quonda/common/Message.h"
#include "quonda/common/MutableKey.h"
#include "quonda/common/MutableKeyText.h"
#include "quonda/common/MutableMessage.h"
#include "quonda/common/MutableString.h"
#include "quonda/common/MutableText.h"
#include "quonda/common/MutableTitle.h"
#include "quonda/common/MutableVoice.h"
#include "quonda/common/MutableXml.h"
#include "quonda/common/NameGenerator.h"
#include "quonda/common/Node.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/Noise.h"
#include "quonda/common/NullIterator.h"
#include "quonda/common/Pair.h"
#include "quonda/common/Random.h"
#include "quonda/common/Range.h"
#include "quonda/common/SBounds3D.h"
#include "quonda/common/Section.h"
#include "quonda/common/Settings.h"
#include "quonda/common/SortedArray.h"
#include "quonda/common/SoundData.h"
#include "quonda/common/Storage.h"
#include "quonda/common/StorageEvent.h"
#include "quonda/common/StringTokenizer.h"
#include "quonda/common/Thread.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/UTFUtils.h"
#include "quonda/common/Utils.h"
#include "quonda/common/Values.h"
#include "quonda/common/VectorIterator.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

// Keeps no once-only flag of its own, so a second call would run the whole list again.
void registerClasses() {
    // Comes ahead of the first registration, so whatever it sets up is in place while the classes
    // are registered.
    TraceOutput::serveInterpreter();
    rt::registerClass<Utils>();
    rt::registerClass<Bitmask>();
    rt::registerClass<ArrayUtils>();
    // The float and int boxes are separate C++ types, so each needs a call of its own.
    rt::registerClass<Bounds2D_Float>();
    rt::registerClass<Bounds2D_Int>();
    // Registered ahead of SBounds3D, whose static field range holds a reference to a Range.
    rt::registerClass<Range>();
    rt::registerClass<SBounds3D>();
    rt::registerClass<Bounds3D_Float>();
    rt::registerClass<Bounds3D_Int>();
    // Its state words need no registration: the Conv<Word64> specialisation in Random.cpp turns
    // them into plain script numbers.
    rt::registerClass<Random>();
    rt::registerClass<Noise>();
    rt::registerClass<Heap>();
    rt::registerClass<SortedArray>();
    rt::registerClass<Node>();
    rt::registerClass<Node3D>();
    rt::registerClass<HashMap>();
    rt::registerClass<Values>();
    rt::registerClass<Entry>();
    rt::registerClass<MapIterator>();
    rt::registerClass<Dequeue>();
    rt::registerClass<DequeueIterator>();
    rt::registerClass<CompoundIterator>();
    rt::registerClass<CompoundIterator2>();
    rt::registerClass<DoubleIterator>();
    // Scripts get next and hasNext from this class; nextValue stays on the C++ side.
    rt::registerClass<NullIterator>();
    rt::registerClass<Pair>();
    rt::registerClass<Array2D>();
    rt::registerClass<Array3D>();
    rt::registerClass<VectorIterator>();
    rt::registerClass<Bytes>();
    rt::registerClass<UTFUtils>();
    rt::registerClass<Data>();
    rt::registerClass<Storage>();
    rt::registerClass<StorageEvent>();
    // Settings names Storage as its parent in reflect. With Storage registered earlier, the base
    // is already known here; keep that order when moving lines.
    rt::registerClass<Settings>();
    rt::registerClass<Thread>();
    rt::registerClass<ImageData>();
    rt::registerClass<FontData>();
    rt::registerClass<KeyboardData>();
    rt::registerClass<SoundData>();
    rt::registerClass<Assets>();
    rt::registerClass<Key>();
    rt::registerClass<Keyboard>();
    rt::registerClass<StringTokenizer>();
    rt::registerClass<Message>();
    // Follows Message, whose objects fill a section's messages table.
    rt::registerClass<Section>();
    rt::registerClass<Lang>();
    rt::registerClass<MutableString>();
    rt::registerClass<MutableXml>();
    rt::registerClass<MutableMessage>();
    rt::registerClass<MutableTitle>();
    rt::registerClass<MutableText>();
    rt::registerClass<MutableVoice>();
    rt::registerClass<MutableKey>();
    rt::registerClass<MutableKeyText>();
    rt::registerClass<NameGenerator>();
}

}  // namespace quonda::common
