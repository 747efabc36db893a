/*
 * Defines the template loader interface's destructor, which does nothing extra.
 */
#include "templateloader.h"

using namespace Vorlin;

AbstractTemplateLoader::~AbstractTemplateLoader() = default;
