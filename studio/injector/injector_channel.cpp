/*
 * Builds the injector channel once, on first use, then shares it.
 */
#include "studio/injector/injector_channel.h"

namespace vorlane {

const MethodChannel &injectorChannel()
{
    static const MethodChannel channel(QString::fromLatin1(injectorChannelName));
    return channel;
}

} // namespace vorlane
