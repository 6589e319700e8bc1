<!-- Turns what transfer.template.xml has matched into a credit transfer. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:template match="/">
    <Transfer>
      <Id><xsl:value-of select="//Reference/@value"/></Id>
      <Amt Ccy="{//Amount/@currency}"><xsl:value-of select="translate(//Amount/@value, ',', '.')"/></Amt>
    </Transfer>
  </xsl:template>
</xsl:stylesheet>
