/*
 * Builds the loading layout on the first call and shares it afterwards.
 */
#include "LoadingDialog.h"

const LoadingLayout& loadingLayout() {
    static const LoadingLayout layout;
    return layout;
}
