#include "NorvaneProcessor/AudioSampleReference.h"

#include "Samples/ISamplesManager.h"

namespace Norvane::WrapperLib {

std::string SerializeAudioSampleReference(const AudioSampleReference& reference)
{
    // One stored form for every sample value: the samples manager reads defaults as it reads the
    // values it wrote itself.
    using Sample = JuceNorvaneLib::ISamplesManager::AudioSample;
    return JuceNorvaneLib::ISamplesManager::SerializeAudioSample(
        Sample(reference.mPath, reference.mFirst, reference.mSecond));
}

} // namespace Norvane::WrapperLib
